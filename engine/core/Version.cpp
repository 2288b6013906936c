// Placeholder translation unit until the engine core lands.
