#pragma once

#include <QDate>

// The report's two ranges the benchmarks measure over ten years of settled accounts: one day and
// one year.
struct ReportRange
{
    QDate from;
    QDate to;
};

inline ReportRange reportRangeOf(int kind)
{
    if (kind == 0)
        return {QDate(2022, 6, 15), QDate(2022, 6, 15)};
    return {QDate(2022, 1, 1), QDate(2022, 12, 31)};
}
