#pragma once

// What a dataset tells its data sources and, through them, the data links.
enum class DataEvent {
    FieldChange,
    RecordChange,
    DataSetChange,
    DataSetScroll,
    LayoutChange,
    UpdateRecord,
    UpdateState,
    CheckBrowseMode,
    // While the dataset opens: info rows have arrived so far; 0 once they are gone with a failed open.
    RowsArrive,
};
