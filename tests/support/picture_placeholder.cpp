#include "screen/picture.h"

const uint8_t PictureResource[PictureBytes] = {};
