#pragma once

// How a control of a dialog template follows its parent's right and bottom
// edges. Qt-free, so that the option pages' table (options/option_table.h)
// can name each row's anchor next to its rectangle.

namespace sorvane {

// How a control follows its parent's right or bottom edge when the parent
// is larger or smaller than the size its controls were laid out for: it
// stays, moves along, or stretches so that its far side keeps its distance
// to the edge.
enum class Follow : unsigned char { Stays, Moves, Stretches };

struct Anchor {
    Follow right = Follow::Stays;
    Follow bottom = Follow::Stays;
};
inline constexpr Anchor kStays{};
inline constexpr Anchor kMovesRight{Follow::Moves, Follow::Stays};
inline constexpr Anchor kWidens{Follow::Stretches, Follow::Stays};
inline constexpr Anchor kWidensAndMovesDown{Follow::Stretches, Follow::Moves};
inline constexpr Anchor kWidensAndGrows{Follow::Stretches, Follow::Stretches};

}  // namespace sorvane
