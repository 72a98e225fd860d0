#include "session_bus.h"
#include "desktop_colours.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include "monotonic_clock.h"

namespace {

// The calls of libsystemd.so.0 that are used, as its header declares them.
struct SdBus {
    decltype(&sd_bus_open_user) open_user;
    decltype(&sd_bus_close_unref) close_unref;
    decltype(&sd_bus_message_new_method_call) new_method_call;
    decltype(&sd_bus_message_append) append;
    decltype(&sd_bus_message_set_auto_start) set_auto_start;
    decltype(&sd_bus_message_unref) message_unref;
    decltype(&sd_bus_call_async) call_async;
    decltype(&sd_bus_process) process;
    decltype(&sd_bus_wait) wait;
    decltype(&sd_bus_message_is_method_error) is_method_error;
    decltype(&sd_bus_message_enter_container) enter_container;
    decltype(&sd_bus_message_exit_container) exit_container;
    decltype(&sd_bus_message_peek_type) peek_type;
    decltype(&sd_bus_message_read_basic) read_basic;
    decltype(&sd_bus_message_skip) skip;
    decltype(&sd_bus_call) call;
    decltype(&sd_bus_error_free) error_free;
    decltype(&sd_bus_open_system) open_system;
    decltype(&sd_bus_match_signal) match_signal;
    decltype(&sd_bus_get_fd) get_fd;
};

template <typename Call>
bool load(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// Loaded once asked, and read by the answers' callback, as is how many
// answers are still awaited.
SdBus bus;
int waiting = 0;

bool load_sd_bus()
{
    void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    const bool loaded =
        load(library, "sd_bus_open_user", bus.open_user) && load(library, "sd_bus_close_unref", bus.close_unref) &&
        load(library, "sd_bus_message_new_method_call", bus.new_method_call) &&
        load(library, "sd_bus_message_append", bus.append) &&
        load(library, "sd_bus_message_set_auto_start", bus.set_auto_start) &&
        load(library, "sd_bus_message_unref", bus.message_unref) &&
        load(library, "sd_bus_call_async", bus.call_async) && load(library, "sd_bus_process", bus.process) &&
        load(library, "sd_bus_wait", bus.wait) &&
        load(library, "sd_bus_message_is_method_error", bus.is_method_error) &&
        load(library, "sd_bus_message_enter_container", bus.enter_container) &&
        load(library, "sd_bus_message_exit_container", bus.exit_container) &&
        load(library, "sd_bus_message_peek_type", bus.peek_type) &&
        load(library, "sd_bus_message_read_basic", bus.read_basic) && load(library, "sd_bus_message_skip", bus.skip) &&
        load(library, "sd_bus_call", bus.call) && load(library, "sd_bus_error_free", bus.error_free) &&
        load(library, "sd_bus_open_system", bus.open_system) && load(library, "sd_bus_match_signal", bus.match_signal) &&
        load(library, "sd_bus_get_fd", bus.get_fd);
    return loaded;
}

// Whether a session bus is named at all: its address, or the socket where
// a systemd user session keeps it. Without one, libsystemd is not loaded.
bool session_bus_named()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    char path[512];
    return runtime && *runtime && std::snprintf(path, sizeof path, "%s/bus", runtime) < int(sizeof path) &&
           access(path, F_OK) == 0;
}

// Reads the properties of a GetAll answer, a{sv}, that the query wants,
// each only where it has the type wanted; anything else is passed over.
void read_properties(sd_bus_message* reply, BusQuery& query)
{
    if (bus.enter_container(reply, 'a', "{sv}") <= 0)
        return;
    while (bus.enter_container(reply, 'e', "sv") > 0) {
        const char* name = nullptr;
        char type = 0;
        const char* contents = nullptr;
        if (bus.read_basic(reply, 's', &name) <= 0 || bus.peek_type(reply, &type, &contents) <= 0 ||
            type != 'v' || !contents)
            return;
        BusProperty* wanted = nullptr;
        for (int i = 0; i < query.count; ++i)
            if (!std::strcmp(query.properties[i].name, name))
                wanted = &query.properties[i];
        const char kind = contents[1] ? '\0' : contents[0];
        if (wanted && kind != wanted->type)
            wanted->mistyped = true;
        if (wanted && kind == wanted->type && bus.enter_container(reply, 'v', contents) > 0) {
            union {
                int boolean;
                std::uint32_t u32;
            } value{};
            if (bus.read_basic(reply, kind, &value) <= 0)
                return;
            wanted->value = kind == 'b' ? value.boolean : value.u32;
            wanted->told = true;
            if (bus.exit_container(reply) < 0)
                return;
        } else if (bus.skip(reply, "v") < 0) {
            return;
        }
        if (bus.exit_container(reply) < 0)
            return;
    }
}

int on_answer(sd_bus_message* reply, void* data, sd_bus_error*)
{
    BusQuery& query = *static_cast<BusQuery*>(data);
    --waiting;
    query.pending = false;
    if (!bus.is_method_error(reply, nullptr)) {
        query.answered = true;
        read_properties(reply, query);
    }
    return 0;
}

// Whether the bus itself answered: then a query still waiting is its
// service's silence, not the bus's. An error in its place is sd-bus's own,
// for a connection that failed: every query then ends in one too.
bool bus_answered = false;
bool bus_failed = false;

int on_bus_answer(sd_bus_message* reply, void*, sd_bus_error*)
{
    --waiting;
    bus_failed = bus.is_method_error(reply, nullptr) != 0;
    bus_answered = !bus_failed;
    return 0;
}

// Sends `call` with its answer to `handler`, counting it as awaited.
bool send_call(sd_bus* connection, sd_bus_message* call, sd_bus_message_handler_t handler, void* data,
               unsigned long long allowed)
{
    // Nothing is started for the call, and sd-bus's own timeout comes
    // later: the clock decides.
    const bool sent = call && bus.set_auto_start(call, 0) >= 0 &&
                      bus.call_async(connection, nullptr, call, handler, data, allowed + 1000000ULL) >= 0;
    waiting += sent;
    bus.message_unref(call);
    return sent;
}

}  // namespace

const char no_session_bus[] = "there is no session bus";

namespace {

// The user's session bus, with libsystemd loaded: null where it can be,
// else why not.
const char* open_session_bus(sd_bus*& connection)
{
    connection = nullptr;
    if (!session_bus_named())
        return no_session_bus;
    if (!load_sd_bus())
        return "libsystemd.so.0 cannot be loaded";
    if (bus.open_user(&connection) < 0)
        return "the session bus cannot be reached";
    return nullptr;
}

// Sends `call`, made by `append` on the opened bus, and waits for its
// answer until `end`: null once it came, else why not.
template <typename Append>
const char* call_and_wait(const char* service, const char* path, const char* interface, const char* method,
                          Append append, unsigned long long end)
{
    static char why[224];
    sd_bus* connection = nullptr;
    if (const char* unopened = open_session_bus(connection))
        return unopened;
    sd_bus_message* call = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const char* failure = nullptr;
    if (bus.new_method_call(connection, &call, service, path, interface, method) < 0 || append(call) < 0 ||
        bus.set_auto_start(call, 0) < 0) {
        failure = "the session bus cannot be reached";
    } else if (const int called = bus.call(connection, call, microseconds_until(end) + 1, &error, nullptr);
               called < 0) {
        // Not started for the call: a service that is not running is none.
        const bool absent = error.name && (!std::strcmp(error.name, "org.freedesktop.DBus.Error.ServiceUnknown") ||
                                           !std::strcmp(error.name, "org.freedesktop.DBus.Error.NameHasNoOwner"));
        if (called == -ETIMEDOUT)
            std::snprintf(why, sizeof why, "%s did not answer on the session bus within %u s", service,
                          run_seconds);
        else if (absent)
            std::snprintf(why, sizeof why, "%s is not on the session bus", service);
        else
            std::snprintf(why, sizeof why, "%s did not take it: %s", service,
                          error.message ? error.message : std::strerror(-called));
        failure = why;
    }
    bus.error_free(&error);
    bus.message_unref(call);
    bus.close_unref(connection);
    return failure;
}

}  // namespace

const char* set_bus_boolean(const char* service, const char* path, const char* interface, const char* property,
                            bool value, unsigned long long end)
{
    return call_and_wait(
        service, path, "org.freedesktop.DBus.Properties", "Set",
        [&](sd_bus_message* call) { return bus.append(call, "ssv", interface, property, "b", int(value)); }, end);
}

const char* call_bus_method(const char* service, const char* path, const char* interface, const char* method,
                            const char* argument, unsigned long long end)
{
    return call_and_wait(
        service, path, interface, method, [&](sd_bus_message* call) { return bus.append(call, "s", argument); },
        end);
}

const char* ask_session_bus(BusQuery* queries, int count, unsigned long long end)
{
    static char why[160];
    sd_bus* connection = nullptr;
    if (const char* unopened = open_session_bus(connection))
        return unopened;
    const unsigned long long allowed = microseconds_until(end);
    waiting = 0;
    bus_answered = bus_failed = false;
    sd_bus_message* call = nullptr;
    if (bus.new_method_call(connection, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "GetId") < 0)
        call = nullptr;
    send_call(connection, call, on_bus_answer, nullptr, allowed);
    for (int i = 0; i < count; ++i) {
        // Properties are read as they are: no service is started for them.
        call = nullptr;
        if (bus.new_method_call(connection, &call, queries[i].service, queries[i].path,
                                "org.freedesktop.DBus.Properties", "GetAll") < 0 ||
            bus.append(call, "s", queries[i].interface) < 0) {
            bus.message_unref(call);
            call = nullptr;
        }
        queries[i].pending = send_call(connection, call, on_answer, &queries[i], allowed);
    }
    // Nothing could be sent: the connection failed before any call.
    const char* failure = waiting == 0 ? "the session bus cannot be reached" : nullptr;
    while (waiting > 0 && !failure) {
        // The clock is looked at on every turn: a bus that floods messages
        // keeps process() busy, and must not keep the run past its end.
        const unsigned long long left = microseconds_until(end);
        if (left == 0) {
            const BusQuery* silent = nullptr;
            for (int i = 0; i < count && !silent; ++i)
                silent = queries[i].pending ? &queries[i] : nullptr;
            if (bus_answered && silent)
                std::snprintf(why, sizeof why, "%s did not answer on the session bus within %u s", silent->service,
                              run_seconds);
            else
                std::snprintf(why, sizeof why, "the session bus did not answer within %u s", run_seconds);
            failure = why;
            break;
        }
        const int processed = bus.process(connection, nullptr);
        if (processed < 0 || (processed == 0 && bus.wait(connection, left) < 0))
            failure = "the session bus closed the connection";
    }
    if (!failure && bus_failed)
        failure = "the session bus cannot be reached";
    bus.close_unref(connection);
    return failure;
}

namespace {

sd_bus* system_bus = nullptr;
bool resumed = false;

int on_prepare_for_sleep(sd_bus_message* signal, void*, sd_bus_error*)
{
    int sleeping = 1;
    if (bus.read_basic(signal, 'b', &sleeping) > 0 && !sleeping)
        resumed = true;
    return 0;
}

// Whether a system bus is there to watch: its address, or its socket.
bool system_bus_named()
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return (address && *address) || access("/run/dbus/system_bus_socket", F_OK) == 0;
}

}  // namespace

void watch_for_resume()
{
    if (system_bus || !system_bus_named() || !load_sd_bus() || bus.open_system(&system_bus) < 0)
        return;
    if (bus.match_signal(system_bus, nullptr, "org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager", "PrepareForSleep", on_prepare_for_sleep, nullptr) < 0) {
        bus.close_unref(system_bus);
        system_bus = nullptr;
    }
}

int resume_watch_fd()
{
    return system_bus ? bus.get_fd(system_bus) : -1;
}

bool take_resume()
{
    resumed = false;
    while (system_bus) {
        const int processed = bus.process(system_bus, nullptr);
        if (processed < 0) {
            // The bus went: no more resumes to hear of.
            bus.close_unref(system_bus);
            system_bus = nullptr;
        }
        if (processed <= 0)
            break;
    }
    return resumed;
}
