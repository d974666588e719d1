"""Drawing, encoding and layout of the default skin (stdlib only)."""
