// The Envelope, Range and Turn tabs and their configuration keys
// ([Performance], [RANGE_ENDURANCE], [Turn]): while a tab is hidden the
// application sets its widgets from the keys, while it is shown it writes
// them back on every pass. Indices of choices read from the configuration
// are held inside the choice's items.
#pragma once

class EnvelopeGroup;
class RangeGroup;
class TurnGroup;
class TARN_config;

void envelope_tab_from_config(EnvelopeGroup& tab, const TARN_config& config);
void envelope_tab_to_config(const EnvelopeGroup& tab, TARN_config& config);
// Also greys "Airspeed range" by the envelope option and applies the
// engine type, the typical-SFC option and the X variable.
void range_tab_from_config(RangeGroup& tab, const TARN_config& config);
void range_tab_to_config(const RangeGroup& tab, TARN_config& config);
void turn_tab_from_config(TurnGroup& tab, const TARN_config& config);
void turn_tab_to_config(const TurnGroup& tab, TARN_config& config);
