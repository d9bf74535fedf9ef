// db_placeholder.cpp - keeps the writer library non-empty until its modules land.
namespace drosbuild { int placeholder = 0; }
