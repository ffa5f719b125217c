#pragma once

#include <cstddef>
#include <string>

// One column of the user table, as the table's own schema declares it.
struct Field {
    std::string Name;
    std::size_t Size = 0;  // characters allowed by VARCHAR(n) / CHAR(n); 0 = unbounded
    bool Required = false; // Post refuses the row while this field is empty
    bool Key = false;      // the primary key, which orders the rows
};
