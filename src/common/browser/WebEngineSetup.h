#pragma once

// Prepares the process for the web engine. Must run before the application
// object is made: the engine reads its switches and the platform once.
//   - no display at all: the offscreen platform;
//   - running as root: the engine's sandbox off (it refuses to start otherwise);
//   - pages of one site share one renderer process;
//   - shared OpenGL contexts, which the engine's views need.
// Also logs the engine's Chromium version.
namespace WebEngineSetup {

void prepareProcess();

} // namespace WebEngineSetup
