// The library's content is its resources (see CMakeLists.txt); this file only
// gives the static library a source of its own.
