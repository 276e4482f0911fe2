#pragma once

// The kinds of combo box: with an edit part (drop-down, simple) or choosing from the list only
// (drop-down list and the owner-drawn kinds).
enum ComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
