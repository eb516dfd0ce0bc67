#pragma once

// How long a counter waits for its server before it gives up, in seconds: to be connected, and
// for the answer to one statement. Both come from the settings file's [Veritabanı] section. A
// counter whose server stops answering refuses the write and goes on metering.
struct ServerLimits
{
    static constexpr int DefaultConnectSeconds = 5;
    static constexpr int DefaultAnswerSeconds = 5;
    // libpq waits at least 2 seconds for a connection, whatever it is told.
    static constexpr int MinimumConnectSeconds = 2;
    static constexpr int MinimumAnswerSeconds = 1;
    static constexpr int MaximumSeconds = 600;

    int connectSeconds = DefaultConnectSeconds;
    int answerSeconds = DefaultAnswerSeconds;
};
