#pragma once

// Start-up actions for tests that drive the real program from outside. The variable
// OMBREL_TEST_HOOK is read once, first thing in main, and removed from the environment,
// so a copy started for a restart does not inherit it. Its values:
//   "quit"               end the event loop with 0 as soon as it runs
//   "restart"            end the event loop with 9528 as soon as it runs, as a language
//                        change does
//   "crash-signal"       write through a null pointer (SIGSEGV) once started
//   "crash-exception"    throw an exception that nobody catches once started
//   "crash-pure-virtual" call a pure virtual function once started
//   "resources"          once started, write what the compiled-in resources give to
//                        standard output (ReportResources), then end with 0
//   "windows"            once the event loop runs, write "window: <object name>" on
//                        standard error for every visible top-level window; then go on
// Unset, or any other value: nothing happens.
namespace TestHook {

enum class Action { None, Quit, Restart, CrashSignal, CrashException, CrashPureVirtual, ReportResources, Windows };

Action TakeAction();
bool IsCrash(Action action);
// Runs a crash action; does not return for one.
void Crash(Action action);
// Writes three lines: "image <size>" of a compiled-in picture ("none" when it does not
// load), "text <the translation of the key "Login Area">" and "countries <number of rows
// of the country table>".
void ReportResources();

}  // namespace TestHook
