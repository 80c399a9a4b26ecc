#pragma once
// The engine's options, apart from the engine so that a game's front door can take them
// without the engine's header.

namespace smile {

class BestStore;
class IntStore;
class Log;
class PictureWarmer;
class SoundOutput;

/// What whoever runs a game chooses for its engine: screen, stores, log, sound, pictures. The
/// app's GameOptions is this plus its own few, so the two are written once.
struct EngineOptions {
    int width = 1280, height = 720;
    IntStore* store = nullptr;     ///< progress; an in-memory one is used when absent
    IntStore* settings = nullptr;  ///< player settings; an in-memory one is used when absent
    BestStore* best = nullptr;     ///< the best per level; an in-memory one is used when absent
    Log* log = nullptr;            ///< silent when absent
    int guiPassesPerFrame = 1;
    /// Headless runs wait for a background load at the next frame, so output is deterministic;
    /// the window polls and keeps drawing the current scene meanwhile.
    bool waitForBackgroundLoads = true;
    /// Optional: a scene loaded in the background has its sprites' pictures read here, on the
    /// loading thread, before it is swapped in.
    PictureWarmer* pictures = nullptr;
    /// Optional: where sounds are heard; none in headless runs.
    SoundOutput* soundOutput = nullptr;
    /// Keep the names of started sounds for Sound::takeStarted() (scripted runs, tests); off,
    /// a long run (the solver, a soak) would keep them all.
    bool recordSounds = false;
};

}  // namespace smile
