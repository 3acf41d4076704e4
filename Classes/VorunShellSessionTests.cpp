// A whole session of the shell in one process, from a bundle the data writer writes.
#include <gtest/gtest.h>
