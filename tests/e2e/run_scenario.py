#!/usr/bin/env python3
"""Runs one operator's-eye scenario against the real executables.

    run_scenario.py --program PATH --db-tool PATH [--artifacts DIR] [--budget SECONDS] [--user NAME] SCENARIO

"installed" checks the installed package (--program /usr/bin/Korvelant); --user runs the programs as
that user, as root would otherwise write anywhere.

Exit code 0 when the scenario passed, 1 when it failed (also when the machine lacks the display
server or its tools), 2 for bad arguments.
"""

import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import argparse
import importlib
import os
import pwd
import signal
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

SCENARIOS = ("first_start", "account_road", "startup_failures", "restart", "slow_disk", "installed", "clean_end", "dialog_frames")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--db-tool", required=True)
    parser.add_argument("--artifacts", default="", help="folder for screenshots of a failing scenario")
    parser.add_argument("--budget", type=int, default=150, help="seconds the whole scenario may take")
    parser.add_argument("--user", default="", help="run the programs as this user")
    parser.add_argument("--slow-sync", default="", help="the library that slows the program's syncs")
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parser.parse_args()

    scenario = importlib.import_module(f"scenario_{args.scenario}")
    harness.install_termination_handler()

    def out_of_time(number, frame):
        raise harness.ScenarioFailure(f"the scenario took longer than {args.budget} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(args.budget)
    try:
        with harness.Session(args.scenario, args.program, args.db_tool, args.artifacts) as session:
            session.slow_sync = os.path.abspath(args.slow_sync) if args.slow_sync else ""
            if args.user:
                user = pwd.getpwnam(args.user)
                session.run_as(user.pw_uid, user.pw_gid)
            scenario.run(session)
    except harness.ScenarioFailure as failure:
        traceback.print_exc()
        print(f"FAILED {args.scenario}: {failure}", file=sys.stderr)
        return 1
    except Exception:
        traceback.print_exc()
        print(f"FAILED {args.scenario}: the harness itself broke", file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print(f"passed {args.scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
