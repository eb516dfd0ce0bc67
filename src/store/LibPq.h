#pragma once

#include <libpq-events.h>
#include <libpq-fe.h>

// The PostgreSQL client library, loaded at its first use: a program on a file starts without it.
// The library's functions the engine calls itself, by their names without "PQ"; the driver loads the
// same library when it opens a server. A library that cannot be loaded raises KorvelantError.
namespace LibPq {

PQconninfoOption* conninfoParse(const char* text, char** error);
PQconninfoOption* conninfo(PGconn* connection);
void conninfoFree(PQconninfoOption* options);
void freemem(void* memory);
PGconn* connectdb(const char* info);
ConnStatusType status(const PGconn* connection);
void finish(PGconn* connection);
PGTransactionStatusType transactionStatus(const PGconn* connection);
int socket(const PGconn* connection);
int registerEventProc(PGconn* connection, PGEventProc proc, const char* name, void* passThrough);

} // namespace LibPq
