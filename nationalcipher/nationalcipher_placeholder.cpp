// Placeholder until the cipher library lands.
