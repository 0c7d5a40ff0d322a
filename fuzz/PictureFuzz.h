#pragma once

#include <cstddef>
#include <cstdint>

// Loads the input as a picture file with the given extension, as imagestorm does for every
// copy. A picture the decoder rejects must fail as an invalid graphic and nothing else; a
// picture that loads must draw into imagestorm's 300 x 300 box at exactly the place that
// proportional scaling gives.
void fuzzPicture(const std::uint8_t* data, std::size_t size, const char* extension);
