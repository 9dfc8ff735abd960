#include "search/IndexLayout.h"

#include "text/Hangul.h"

namespace vexal::search {

// Made when the program is built: a table made at run time would cost the start-up its page
// faults.
constexpr std::array<unsigned char, 65536> kInitialBytes =
    text::cp949InitialTable(kFirstInitial, static_cast<unsigned char>(kOther));

} // namespace vexal::search
