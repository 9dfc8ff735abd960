#include "store/Scramble.h"

namespace vexal::store {

char *scrambleField(char *buffer)
{
    for (char *p = buffer; *p != '\0'; ++p)
        *p = static_cast<char>(static_cast<unsigned char>(*p) ^ kScrambleByte);
    return buffer;
}

char *scrambleField(char *buffer, int size)
{
    for (int i = 0; i < size && buffer[i] != '\0'; ++i)
        buffer[i] = static_cast<char>(static_cast<unsigned char>(buffer[i]) ^ kScrambleByte);
    return buffer;
}

} // namespace vexal::store
