// DBMS_DEBUG's specification text, with Oracle's names and values. The record field order of
// runtime_info past Line# is not documented; callers use the field names.
#include "package_spec.h"

namespace ruvo::engine::dbgpkg {

const char* packageSpecification() {
    return R"(PACKAGE dbms_debug AUTHID DEFINER IS
  -- program_info: where a frame or a unit is; the last two fields are filled in backtraces.
  TYPE program_info IS RECORD (
    Namespace      BINARY_INTEGER,
    Name           VARCHAR2(128),
    Owner          VARCHAR2(128),
    Dblink         VARCHAR2(128),
    Line#          BINARY_INTEGER,
    LibunitType    BINARY_INTEGER,
    EntrypointName VARCHAR2(512));
  TYPE runtime_info IS RECORD (
    Line#            BINARY_INTEGER,
    Terminated       BINARY_INTEGER,
    Breakpoint       BINARY_INTEGER,
    StackDepth       BINARY_INTEGER,
    InterpreterDepth BINARY_INTEGER,
    Reason           BINARY_INTEGER,
    Program          program_info,
    oer              BINARY_INTEGER);
  TYPE breakpoint_info IS RECORD (
    Name        VARCHAR2(128),
    Owner       VARCHAR2(128),
    Dblink      VARCHAR2(128),
    Line#       BINARY_INTEGER,
    LibunitType BINARY_INTEGER,
    Status      BINARY_INTEGER);
  TYPE index_table IS TABLE OF BINARY_INTEGER INDEX BY BINARY_INTEGER;
  TYPE backtrace_table IS TABLE OF program_info INDEX BY BINARY_INTEGER;
  TYPE breakpoint_table IS TABLE OF breakpoint_info INDEX BY BINARY_INTEGER;
  TYPE vc2_table IS TABLE OF VARCHAR2(90) INDEX BY BINARY_INTEGER;
  TYPE oer_table IS TABLE OF BINARY_INTEGER INDEX BY BINARY_INTEGER;

  -- Break flags
  break_exception  CONSTANT PLS_INTEGER := 2;
  break_any_call   CONSTANT PLS_INTEGER := 12;
  break_return     CONSTANT PLS_INTEGER := 16;
  break_next_line  CONSTANT PLS_INTEGER := 32;
  break_control_c  CONSTANT PLS_INTEGER := 256;
  break_any_return CONSTANT PLS_INTEGER := 512;
  break_handler    CONSTANT PLS_INTEGER := 2048;
  break_rpc        CONSTANT PLS_INTEGER := 4096;
  abort_execution  CONSTANT PLS_INTEGER := 8192;

  -- Information flags
  info_getStackDepth CONSTANT PLS_INTEGER := 2;
  info_getBreakpoint CONSTANT PLS_INTEGER := 4;
  info_getLineinfo   CONSTANT PLS_INTEGER := 8;
  info_getOerInfo    CONSTANT PLS_INTEGER := 32;

  -- Reasons for suspension
  reason_none                 CONSTANT BINARY_INTEGER := 0;
  reason_interpreter_starting CONSTANT BINARY_INTEGER := 2;
  reason_breakpoint           CONSTANT BINARY_INTEGER := 3;
  reason_enter                CONSTANT BINARY_INTEGER := 6;
  reason_return               CONSTANT BINARY_INTEGER := 7;
  reason_finish               CONSTANT BINARY_INTEGER := 8;
  reason_line                 CONSTANT BINARY_INTEGER := 9;
  reason_interrupt            CONSTANT BINARY_INTEGER := 10;
  reason_exception            CONSTANT BINARY_INTEGER := 11;
  reason_exit                 CONSTANT BINARY_INTEGER := 15;
  reason_handler              CONSTANT BINARY_INTEGER := 16;
  reason_timeout              CONSTANT BINARY_INTEGER := 17;
  reason_instantiate          CONSTANT BINARY_INTEGER := 20;
  reason_abort                CONSTANT BINARY_INTEGER := 21;
  reason_knl_exit             CONSTANT BINARY_INTEGER := 25;
  reason_oer_breakpoint       CONSTANT BINARY_INTEGER := 26;

  -- Results of the debug-session functions
  success               CONSTANT BINARY_INTEGER := 0;
  error_bogus_frame     CONSTANT BINARY_INTEGER := 1;
  error_no_debug_info   CONSTANT BINARY_INTEGER := 2;
  error_no_such_object  CONSTANT BINARY_INTEGER := 3;
  error_unknown_type    CONSTANT BINARY_INTEGER := 4;
  error_illegal_value   CONSTANT BINARY_INTEGER := 5;
  error_illegal_null    CONSTANT BINARY_INTEGER := 6;
  error_value_malformed CONSTANT BINARY_INTEGER := 7;
  error_other           CONSTANT BINARY_INTEGER := 8;
  error_name_incomplete CONSTANT BINARY_INTEGER := 11;
  error_illegal_line    CONSTANT BINARY_INTEGER := 12;
  error_no_such_breakpt CONSTANT BINARY_INTEGER := 13;
  error_idle_breakpt    CONSTANT BINARY_INTEGER := 14;
  error_stale_breakpt   CONSTANT BINARY_INTEGER := 15;
  error_bad_handle      CONSTANT BINARY_INTEGER := 16;
  error_unimplemented   CONSTANT BINARY_INTEGER := 17;
  error_indexed_table   CONSTANT BINARY_INTEGER := 18;
  error_illegal_index   CONSTANT BINARY_INTEGER := 19;
  error_deferred        CONSTANT BINARY_INTEGER := 27;
  error_exception       CONSTANT BINARY_INTEGER := 28;
  error_communication   CONSTANT BINARY_INTEGER := 29;
  error_timeout         CONSTANT BINARY_INTEGER := 31;
  error_nullvalue       CONSTANT BINARY_INTEGER := 32;
  error_nullcollection  CONSTANT BINARY_INTEGER := 40;
  -- used by client-side PL/SQL engines only
  error_pbrun_mismatch  CONSTANT BINARY_INTEGER := 9;
  error_no_rph          CONSTANT BINARY_INTEGER := 10;
  error_probe_invalid   CONSTANT BINARY_INTEGER := 20;
  error_upierr          CONSTANT BINARY_INTEGER := 21;
  error_noasync         CONSTANT BINARY_INTEGER := 22;
  error_nologon         CONSTANT BINARY_INTEGER := 23;
  error_reinit          CONSTANT BINARY_INTEGER := 24;
  error_unrecognized    CONSTANT BINARY_INTEGER := 25;
  error_synch           CONSTANT BINARY_INTEGER := 26;
  error_incompatible    CONSTANT BINARY_INTEGER := 30;

  -- Namespaces
  namespace_cursor              CONSTANT BINARY_INTEGER := 0;
  namespace_pkgspec_or_toplevel CONSTANT BINARY_INTEGER := 1;
  namespace_pkg_body            CONSTANT BINARY_INTEGER := 2;
  namespace_trigger             CONSTANT BINARY_INTEGER := 3;
  namespace_none                CONSTANT BINARY_INTEGER := 255;

  -- Libunit types
  LibunitType_cursor       CONSTANT BINARY_INTEGER := 0;
  LibunitType_procedure    CONSTANT BINARY_INTEGER := 7;
  LibunitType_function     CONSTANT BINARY_INTEGER := 8;
  LibunitType_package      CONSTANT BINARY_INTEGER := 9;
  LibunitType_package_body CONSTANT BINARY_INTEGER := 11;
  LibunitType_trigger      CONSTANT BINARY_INTEGER := 12;
  LibunitType_Unknown      CONSTANT BINARY_INTEGER := -1;

  -- Breakpoint status (a mask)
  breakpoint_status_unused   CONSTANT BINARY_INTEGER := 0;
  breakpoint_status_active   CONSTANT BINARY_INTEGER := 1;
  breakpoint_status_active2  CONSTANT BINARY_INTEGER := 2;
  breakpoint_status_disabled CONSTANT BINARY_INTEGER := 4;
  breakpoint_status_remote   CONSTANT BINARY_INTEGER := 8;

  -- Timeout behaviours
  retry_on_timeout    CONSTANT BINARY_INTEGER := 0;
  continue_on_timeout CONSTANT BINARY_INTEGER := 1;
  nodebug_on_timeout  CONSTANT BINARY_INTEGER := 2;
  abort_on_timeout    CONSTANT BINARY_INTEGER := 3;

  -- Cursor flags
  cflags_open          CONSTANT BINARY_INTEGER := 1;
  cflags_found         CONSTANT BINARY_INTEGER := 2;
  cflags_notfound      CONSTANT BINARY_INTEGER := 4;
  cflags_uninitialized CONSTANT BINARY_INTEGER := 32;
  cflags_recursive     CONSTANT BINARY_INTEGER := 128;
  cflags_refcur_bind   CONSTANT BINARY_INTEGER := 1024;
  cflags_dynamic_sql   CONSTANT BINARY_INTEGER := 2048;
  cflags_first_iter    CONSTANT BINARY_INTEGER := 4096;
  cflags_dynamic_open  CONSTANT BINARY_INTEGER := 16384;

  default_timeout BINARY_INTEGER := 3600;

  illegal_init          EXCEPTION;
  desupported           EXCEPTION;
  unimplemented         EXCEPTION;
  target_error          EXCEPTION;
  no_target_program     EXCEPTION;
  pipe_creation_failure EXCEPTION;
  pipe_send_failure     EXCEPTION;
  pipe_receive_failure  EXCEPTION;
  pipe_datatype_mismatch EXCEPTION;
  pipe_data_error       EXCEPTION;

  -- Either session
  PROCEDURE probe_version(major OUT BINARY_INTEGER, minor OUT BINARY_INTEGER);
  PROCEDURE self_check(timeout IN BINARY_INTEGER := 60);
  FUNCTION set_timeout(timeout BINARY_INTEGER) RETURN BINARY_INTEGER;

  -- Target session
  FUNCTION initialize(debug_session_id IN VARCHAR2 := NULL, diagnostics IN BINARY_INTEGER := 0,
                      debug_role IN VARCHAR2 := NULL, debug_role_pwd IN VARCHAR2 := NULL) RETURN VARCHAR2;
  PROCEDURE debug_on(no_client_side_plsql_engine BOOLEAN := TRUE, immediate BOOLEAN := FALSE);
  PROCEDURE debug_off;
  PROCEDURE set_timeout_behaviour(behaviour IN PLS_INTEGER);
  FUNCTION get_timeout_behaviour RETURN BINARY_INTEGER;

  -- Debug session
  PROCEDURE attach_session(debug_session_id IN VARCHAR2, diagnostics IN BINARY_INTEGER := 0);
  PROCEDURE detach_session;
  FUNCTION synchronize(run_info OUT runtime_info, info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER;
  FUNCTION continue(run_info IN OUT runtime_info, breakflags IN BINARY_INTEGER,
                    info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER;
  FUNCTION get_runtime_info(info_requested IN BINARY_INTEGER, run_info OUT runtime_info) RETURN BINARY_INTEGER;
  FUNCTION target_program_running RETURN BOOLEAN;
  PROCEDURE ping;
  PROCEDURE show_source(first_line IN BINARY_INTEGER, last_line IN BINARY_INTEGER, source OUT vc2_table);
  PROCEDURE show_source(first_line IN BINARY_INTEGER, last_line IN BINARY_INTEGER,
                        window IN BINARY_INTEGER, print_arrow IN BINARY_INTEGER,
                        buffer IN OUT VARCHAR2, buflen IN BINARY_INTEGER, pieces OUT BINARY_INTEGER);
  PROCEDURE get_more_source(buffer IN OUT VARCHAR2, buflen IN BINARY_INTEGER, piece# IN BINARY_INTEGER);
  PROCEDURE show_frame_source(first_line IN BINARY_INTEGER, last_line IN BINARY_INTEGER,
                              source IN OUT NOCOPY vc2_table, frame_num IN BINARY_INTEGER);
  PROCEDURE print_backtrace(listing IN OUT VARCHAR2);
  PROCEDURE print_backtrace(backtrace OUT backtrace_table);
  FUNCTION set_breakpoint(program IN program_info, line# IN BINARY_INTEGER, breakpoint# OUT BINARY_INTEGER,
                          fuzzy IN BINARY_INTEGER := 0, iterations IN BINARY_INTEGER := 0) RETURN BINARY_INTEGER;
  FUNCTION delete_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  FUNCTION disable_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  FUNCTION enable_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  PROCEDURE show_breakpoints(listing IN OUT VARCHAR2);
  PROCEDURE show_breakpoints(listing OUT breakpoint_table);
  FUNCTION get_value(variable_name IN VARCHAR2, frame# IN BINARY_INTEGER, scalar_value OUT VARCHAR2,
                     format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER;
  FUNCTION get_value(variable_name IN VARCHAR2, handle IN program_info, scalar_value OUT VARCHAR2,
                     format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER;
  FUNCTION set_value(frame# IN BINARY_INTEGER, assignment_statement IN VARCHAR2) RETURN BINARY_INTEGER;
  FUNCTION set_value(handle IN program_info, assignment_statement IN VARCHAR2) RETURN BINARY_INTEGER;
  FUNCTION get_indexes(varname IN VARCHAR2, frame# IN BINARY_INTEGER, handle IN program_info,
                       entries OUT index_table) RETURN BINARY_INTEGER;
  PROCEDURE execute(what IN VARCHAR2, frame# IN BINARY_INTEGER, bind_results IN BINARY_INTEGER,
                    results IN OUT NOCOPY sys.dbms_debug_vc2coll, errm IN OUT NOCOPY VARCHAR2);
END dbms_debug;)";
}

}  // namespace ruvo::engine::dbgpkg
