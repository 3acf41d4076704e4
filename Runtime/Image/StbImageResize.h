#pragma once
// The stb image resizer as Debian ships it, compiled into this library with its working memory
// taken from the temporary allocator ("TempAlloc").
#include <stb/stb_image_resize.h>
