// The browser build compiles stb_image itself (the desktop links Debian's libstb).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
