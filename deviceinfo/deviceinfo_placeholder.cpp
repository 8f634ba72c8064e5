// Placeholder until the fingerprint lands.
