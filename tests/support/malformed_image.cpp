/*
 * Feeds an image to the loader and demands both a refusal and the exact error text; it also
 * derives altered images from a copy.
 */
#include "malformed_image.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/images/formats/image_format.h"

namespace testing_support {

void expectRefused(const MalformedCase& c)
{
    std::string error;
    EXPECT_FALSE(pc::loadImage(c.image(), c.fileName, error).has_value());
    EXPECT_EQ(error, c.error);
}

std::vector<uint8_t> changed(std::vector<uint8_t> image, const std::function<void(std::vector<uint8_t>&)>& change)
{
    change(image);
    return image;
}

}  // namespace testing_support
