// The viewer's lifecycle: subsystems hook their work into start-up, the GPS poll tick, the
// heartbeat, every map opening and shutdown by registering from their own folder. Hooks of one
// kind run by ascending order number; equal numbers run in registration order.
//
// A subsystem registers from a static initialiser in its own folder:
//
//     ZARN_REGISTRATION(route_registration)
//     {
//         OnHeartbeat(kHeartbeatNavigation, nav_update);
//         OnShutdown(kShutdownRoutes, routes_shutdown);
//     }
//
// Registration only records function pointers; nothing runs before the toolkit is up.
#pragma once

using LifecycleHook = void (*)();

// Start-up stages that subsystems take part in, in start-up order.
enum StartupStage : int {
    kStartupHelpWindow = 100,   // after the interaction mode is set: the hidden help window
    kStartupInstruments = 200,  // after the toolbar: the instrument windows
    kStartupHeartbeat = 300,    // last before the event loop: heartbeat and watchdog
    kStartupFirstMap = 400,     // once, after the first map was opened from the loop
};

// Heartbeat work, after the fix was turned into display values.
enum HeartbeatOrder : int {
    kHeartbeatMonitor = 100,
    kHeartbeatInstruments = 200,
    kHeartbeatNavigation = 300,
    kHeartbeatTrackLog = 400,
};

// Poll tick work, after the request was sent and before the position marker moves.
enum PollTickOrder : int {
    kPollTickTrackLog = 100,
};

// Work after each map opening (at start-up and after a map was chosen).
enum MapOpenedOrder : int {
    kMapOpenedObjects = 100,
    kMapOpenedLocate = 200,
    kMapOpenedScaleBar = 300,
};

// Shutdown work before the profile is flushed and the program ends.
enum ShutdownOrder : int {
    kShutdownLayouts = 100,    // window placements
    kShutdownTrackLog = 200,   // a recording log closed
    kShutdownObjects = 300,    // map objects saved
};

void OnStartup(int stage, LifecycleHook hook);
void OnHeartbeat(int order, LifecycleHook hook);
void OnPollTick(int order, LifecycleHook hook);
void OnMapOpened(int order, LifecycleHook hook);
void OnShutdown(int order, LifecycleHook hook);

// Run by the owners of each moment.
void RunStartupStage(int stage);
void RunHeartbeatHooks();
void RunPollTickHooks();
void RunMapOpenedHooks();
void RunShutdownHooks();

// A block of registrations run at static initialisation.
#define ZARN_REGISTRATION(name)                                        \
    static void name();                                                \
    [[maybe_unused]] static const bool name##_done = (name(), true);   \
    static void name()
