// The one file each precompiled header of the build is made with (cmake/Korimo.cmake).
