#pragma once

// Readies Firebird's embedded engine inside this program; call before every attach or service
// request served by it. The engine's lock folder is pointed at a folder the user can write when
// the system's is not writable (before the first attach), and the engine, once loaded, is held
// until the program ends.
void prepareEmbeddedEngine();
