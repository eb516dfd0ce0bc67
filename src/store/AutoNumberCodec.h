#pragma once

#include "IntegerCodec.h"

// AutoNumber: read as an Integer; only the database gives it a value.
class AutoNumberCodec : public IntegerCodec
{
public:
    bool isWritable() const override { return false; }
};
