// The libraries are built with hidden visibility; this marks what they offer.
#pragma once

#define VEK_EXPORT __attribute__((visibility("default")))
