/*
 * Binds a set of libpq functions at run time and forwards each LibPq call to its bound pointer.
 * The first call of any wrapper loads the library through library(), which keeps the table of
 * pointers for the rest of the run. A load that failed is kept too: it is not tried again, and
 * each later call throws the same message.
 */
#include "LibPq.h"

#include "base/KorvelantError.h"

#include <dlfcn.h>

namespace {

constexpr const char* LibraryName = "libpq.so.5";

// decltype only takes the types from the libpq headers; it calls nothing and needs no linking to
// the library.
struct Functions
{
    decltype(&PQconninfoParse) conninfoParse = nullptr;
    decltype(&PQconninfo) conninfo = nullptr;
    decltype(&PQconninfoFree) conninfoFree = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQconnectdb) connectdb = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQfinish) finish = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
    decltype(&PQsocket) socket = nullptr;
    decltype(&PQregisterEventProc) registerEventProc = nullptr;
    QString problem; // why the library or one of its functions is missing; empty when all is there
};

// Keeps the first missing name only: if two functions are absent, problem names the one looked up
// earlier.
template <typename Function>
void resolve(void* library, const char* name, Function& function, QString& problem)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function && problem.isEmpty())
        problem = QStringLiteral("%1 içinde %2 yok").arg(QLatin1String(LibraryName), QLatin1String(name));
}

// Reports failure through problem instead of throwing, so that the static in library() is
// initialized once even when loading fails.
Functions load()
{
    Functions f;
    // Kept loaded for the life of the program, as the driver keeps it.
    void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() describes the latest dl call, so it must be read before another one is made.
        f.problem = QString::fromLocal8Bit(::dlerror());
        return f;
    }
    // Name and field are paired by hand. The cast in resolve accepts any address, so the compiler
    // cannot notice a mismatched pair.
    resolve(library, "PQconninfoParse", f.conninfoParse, f.problem);
    resolve(library, "PQconninfo", f.conninfo, f.problem);
    resolve(library, "PQconninfoFree", f.conninfoFree, f.problem);
    resolve(library, "PQfreemem", f.freemem, f.problem);
    resolve(library, "PQconnectdb", f.connectdb, f.problem);
    resolve(library, "PQstatus", f.status, f.problem);
    resolve(library, "PQfinish", f.finish, f.problem);
    resolve(library, "PQtransactionStatus", f.transactionStatus, f.problem);
    resolve(library, "PQsocket", f.socket, f.problem);
    resolve(library, "PQregisterEventProc", f.registerEventProc, f.problem);
    return f;
}

// Loaded once, by whichever thread comes first.
const Functions& library()
{
    static const Functions functions = load();
    if (!functions.problem.isEmpty())
        throw KorvelantError(
            QStringLiteral("PostgreSQL istemci kitaplığı yüklenemedi: %1").arg(functions.problem));
    return functions;
}

} // namespace

namespace LibPq {

PQconninfoOption* conninfoParse(const char* text, char** error)
{
    return library().conninfoParse(text, error);
}

PQconninfoOption* conninfo(PGconn* connection)
{
    return library().conninfo(connection);
}

void conninfoFree(PQconninfoOption* options)
{
    library().conninfoFree(options);
}

void freemem(void* memory)
{
    library().freemem(memory);
}

// The result must go to finish() even when its status is bad, as libpq returns an object for a
// failed connection too.
PGconn* connectdb(const char* info)
{
    return library().connectdb(info);
}

ConnStatusType status(const PGconn* connection)
{
    return library().status(connection);
}

void finish(PGconn* connection)
{
    library().finish(connection);
}

PGTransactionStatusType transactionStatus(const PGconn* connection)
{
    return library().transactionStatus(connection);
}

int socket(const PGconn* connection)
{
    return library().socket(connection);
}

int registerEventProc(PGconn* connection, PGEventProc proc, const char* name, void* passThrough)
{
    return library().registerEventProc(connection, proc, name, passThrough);
}

} // namespace LibPq
