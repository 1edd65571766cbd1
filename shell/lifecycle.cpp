#include "shell/lifecycle.h"

#include "shell/hook_list.h"

namespace {
HookList<LifecycleHook> &startup() { static HookList<LifecycleHook> l; return l; }
HookList<LifecycleHook> &heartbeat() { static HookList<LifecycleHook> l; return l; }
HookList<LifecycleHook> &poll_tick() { static HookList<LifecycleHook> l; return l; }
HookList<LifecycleHook> &map_opened() { static HookList<LifecycleHook> l; return l; }
HookList<LifecycleHook> &shutdown() { static HookList<LifecycleHook> l; return l; }
}  // namespace

void OnStartup(int stage, LifecycleHook hook) { startup().add(stage, hook); }
void OnHeartbeat(int order, LifecycleHook hook) { heartbeat().add(order, hook); }
void OnPollTick(int order, LifecycleHook hook) { poll_tick().add(order, hook); }
void OnMapOpened(int order, LifecycleHook hook) { map_opened().add(order, hook); }
void OnShutdown(int order, LifecycleHook hook) { shutdown().add(order, hook); }

void RunStartupStage(int stage) { startup().run_order(stage); }
void RunHeartbeatHooks() { heartbeat().run(); }
void RunPollTickHooks() { poll_tick().run(); }
void RunMapOpenedHooks() { map_opened().run(); }
void RunShutdownHooks() { shutdown().run(); }
