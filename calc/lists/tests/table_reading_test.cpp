#include "calc/lists/table_reading.h"

#include <gtest/gtest.h>
