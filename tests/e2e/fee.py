"""The fee rule, worked out independently of the program, to check what it stored.

Time texts are HH:MM:SS; only hours and minutes count. The arithmetic is exact; the scenarios pick
times whose fees lie well away from a whole number, so the program's rounding cannot tip them.
"""

import math
from fractions import Fraction


def elapsed(start, now):
    """(hours, minutes) between two clock readings; minutes run 1..60, never 0."""
    hours = int(now[0:2]) - int(start[0:2])
    start_minute, now_minute = int(start[3:5]), int(now[3:5])
    if start_minute >= now_minute:
        return hours - 1, 60 - (start_minute - now_minute)
    return hours, now_minute - start_minute


def fee(hourly_rate, start, now, rounding_unit):
    """The time charge plus one rounding step."""
    hours, minutes = elapsed(start, now)
    raw = minutes * Fraction(hourly_rate, 60) + hours * hourly_rate
    return raw / rounding_unit * rounding_unit + rounding_unit


def closing_fee(hourly_rate, start, now, rounding_unit):
    """The fee the close command stores: truncated toward zero."""
    exact = fee(hourly_rate, start, now, rounding_unit)
    # A rate that 60 does not divide has no exact minute rate in a double.
    if hourly_rate % 60 != 0 and abs(exact - round(exact)) < Fraction(1, 1000):
        raise ValueError(f"the fee at {now} lies too near a whole number for a fair check")
    return math.trunc(exact)
