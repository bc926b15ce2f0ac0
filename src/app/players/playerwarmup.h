#pragma once

// What the first play of a run would otherwise pay at the viewer's click: the player page read
// and compiled, the media backend and its sound devices found, the video decoders loaded. Done
// once per process, when the caller knows the interface is idle; each step is cheap when already
// done.
namespace PlayerWarmup {
void prepare();
}
