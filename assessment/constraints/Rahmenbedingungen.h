#pragma once
// All 22 constraint classes, and a way to make one by its number.
#include <memory>

#include "assessment/constraints/Rahmenbedingung.h"
#include "assessment/constraints/RahmenbedingungArbeitszeit.h"
#include "assessment/constraints/RahmenbedingungPausen.h"
#include "assessment/constraints/RahmenbedingungRelevanteZeiten.h"
#include "assessment/constraints/RahmenbedingungRuhezeiten.h"
#include "assessment/constraints/RahmenbedingungSchichten.h"
#include "assessment/constraints/RahmenbedingungWochenende.h"

constexpr int kRahmenbedingungen = 22;

// A new constraint RB<number> (1..22), constructed from the RB record buffer and with its texts
// from "warntexte"; nullptr for any other number.
std::unique_ptr<CRahmenbedingung> NewRahmenbedingung(int number);
