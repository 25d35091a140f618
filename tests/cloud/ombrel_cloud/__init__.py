"""The local test cloud of the client: see ../README.md."""
