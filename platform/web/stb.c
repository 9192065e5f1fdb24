/* The stb parts the platform uses, compiled for the browser (the desktop links Debian's
   libstb). A new stb header in the platform needs its implementation here too. */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
