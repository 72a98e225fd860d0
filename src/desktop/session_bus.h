#pragma once

// Properties asked of services on the user's session bus, through
// libsystemd's sd-bus, which is loaded only when they are asked: a reset
// that never asks pays nothing for it.

// A property wanted by name, of the D-Bus type its owner defines ('b' a
// boolean, 'u' an unsigned 32-bit integer): `told` once it came so,
// `mistyped` where it came as another type, which is never read.
struct BusProperty {
    const char* name;
    char type;
    long long value = 0;
    bool told = false;
    bool mistyped = false;
};

// Why the bus was not asked where no session bus is named at all.
extern const char no_session_bus[];

// One interface of one object, asked with Properties.GetAll.
struct BusQuery {
    const char* service;
    const char* path;
    const char* interface;
    BusProperty* properties;
    int count;
    bool answered = false;  // the service is there and gave its properties
    bool pending = false;   // asked, and not yet answered
};

// Asks every query at once, never starting a service that is not running,
// and waits for all the answers until `end`, a time of microseconds_now().
// Null when the bus was asked (a service that is not there is a query not
// answered); else why it could not be: "there is no session bus", "the
// session bus did not answer within 5 s", "org.kde.KWin did not answer on
// the session bus within 5 s" (the bus did; the service is stopped).
const char* ask_session_bus(BusQuery* queries, int count, unsigned long long end);

// One call that changes something, on a service already running, waited
// for until `end`: null once the service took it, else why not ("the
// session bus cannot be reached", "org.kde.kglobalaccel is not on the
// session bus", "org.gnome.SettingsDaemon.Color did not take it: Access
// denied"). A boolean property set through
// Properties.Set, or a method given one string.
const char* set_bus_boolean(const char* service, const char* path, const char* interface, const char* property,
                            bool value, unsigned long long end);
const char* call_bus_method(const char* service, const char* path, const char* interface, const char* method,
                            const char* argument, unsigned long long end);
