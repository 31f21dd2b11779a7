// SPDX-License-Identifier: GPL-3.0-or-later
// Built as a libcurl.so.4 that holds none of libcurl's functions: with it first on the library path,
// musha-cli runs as on a machine whose libcurl cannot be used.
