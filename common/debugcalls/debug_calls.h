// The PL/SQL the session agents send to DBMS_DEBUG, one text per call, exactly as it reaches the
// database. The agents build their statements from here and so do the tests of the engine's
// DBMS_DEBUG and of its parser, so what is tested is what is sent. Values travel as binds wherever
// the call takes one (the session identifier, a unit's owner and name), so no field of a request
// becomes statement text; only numbers the agent computes itself are written into a text.
#pragma once

#include <string>

namespace ruvo::debugcalls {

// Every stop is copied out of the runtime record into the same eight output binds.
inline const std::string kCopyRuntimeInfo =
    " :pline:=ri.line#; :pterm:=ri.terminated; :pbrkn:=ri.breakpoint; :pstck:=ri.stackdepth;"
    " :prsn:=ri.reason; :pname:=ri.program.name; :powner:=ri.program.owner; :pns:=ri.program.namespace;";

// Target session: checks the package, reads its version (:pmajor, :pminor) and returns the
// debug session identifier in :pret.
inline const std::string kInitialize =
    "begin dbms_debug.self_check; dbms_debug.probe_version(:pmajor,:pminor); :pret:=dbms_debug.initialize; end;";
inline const std::string kDebugOn = "begin dbms_debug.debug_on; end;";
inline const std::string kDebugOff = "begin dbms_debug.debug_off; end;";

// Debug session: attaches to the identifier in :pdbgsid.
inline const std::string kAttachSession = " begin dbms_debug.attach_session(:pdbgsid); end;";
inline const std::string kDetachSession = " begin dbms_debug.detach_session; end;";

// Waits for the target's first stop.
inline const std::string kSynchronize =
    "declare ri dbms_debug.runtime_info; begin :pret:=dbms_debug.synchronize(ri ,dbms_debug.info_getLineinfo"
    " +dbms_debug.info_getBreakpoint +dbms_debug.info_getStackDepth );" +
    kCopyRuntimeInfo + " end;";

// Runs the target on with DBMS_DEBUG's break flags to its next stop.
inline std::string continueWith(int breakFlags) {
    return "declare ri dbms_debug.runtime_info; begin :pret:=dbms_debug.continue(ri," +
           std::to_string(breakFlags) +
           ", dbms_debug.info_getLineinfo+ dbms_debug.info_getBreakpoint+ dbms_debug.info_getStackDepth );" +
           kCopyRuntimeInfo + " end;";
}

// Runs the target on to its next exception, passing over the interpreter-start events.
inline const std::string kContinueToException =
    "declare  ri dbms_debug.runtime_info;  flg_exit number(1) := 0;begin  loop"
    "    :pret:=dbms_debug.continue(ri, dbms_debug.break_exception,"
    "      dbms_debug.info_getLineinfo+dbms_debug.info_getBreakpoint+dbms_debug.info_getStackDepth      );"
    "    if :pret=dbms_debug.success then      flg_exit:= 0;    else      flg_exit:= 1;    end if;"
    "    if flg_exit=0 then      if ri.reason=dbms_debug.reason_interpreter_starting then        null;"
    "      else        flg_exit:= 1;      end if;    end if;    if flg_exit=1 then      :pline:=ri.line#;"
    "      :pterm:=ri.terminated;      :pbrkn:=ri.breakpoint;      :pstck:=ri.stackdepth;      :prsn:=ri.reason;"
    "      :pname:=ri.program.name;      :powner:=ri.program.owner;      :pns:=ri.program.namespace;      exit;"
    "    end if;  end loop;end;";

// 1 in :pret while the target runs a program, else 0.
inline const std::string kTargetRunning =
    "declare b boolean;begin b:=dbms_debug.target_program_running; if b=true then :pret:=1; else :pret:=0; end if; end;";

inline const std::string kRuntimeInfo =
    "declare ri dbms_debug.runtime_info; begin :pret:=dbms_debug.get_runtime_info (dbms_debug.info_getLineinfo"
    " +dbms_debug.info_getBreakpoint +dbms_debug.info_getStackDepth ,ri);" +
    kCopyRuntimeInfo + " end;";

// The source of the anonymous block the target runs, piece by piece.
inline const std::string kShowSource =
    "begin dbms_debug.show_source(:pfrom, :pto, :pwnd, 1, :pl01, :pbl, :pcnt); end;";
inline const std::string kMoreSource =
    "begin dbms_debug.get_more_source(:pl01, :pbl, :ppiece); end;";

// Values by name in a frame (:pframe), or in a package named by :powner, :pname and :pns.
inline const std::string kPackageHandle =
    "declare handle dbms_debug.program_info; begin handle.owner:=:powner; handle.name:=:pname;"
    " handle.namespace:=:pns;";
inline const std::string kGetValue =
    " begin :pret:=dbms_debug.get_value(:pvname,:pframe,:pv); end;";
inline const std::string kGetPackageValue =
    kPackageHandle + " :pret:=dbms_debug.get_value(:pvname,handle,:pv); end;";
inline const std::string kSetValue = " begin :pret:=dbms_debug.set_value(:pframe, :pvassign); end;";
inline const std::string kSetPackageValue =
    kPackageHandle + " :pret:=dbms_debug.set_value(handle,:pvassign); end;";

// A breakpoint at :pline of the unit :pns, :pname, :powner (all NULL: the anonymous block).
inline const std::string kSetBreakpoint =
    " declare pi dbms_debug.program_info; begin pi.namespace := :pns; pi.name := :pname; pi.owner := :powner;"
    " pi.dblink := NULL; pi.line# := NULL; :pret:=dbms_debug.set_breakpoint(pi, :pline, :pbrkpid); end;";
inline const std::string kDeleteBreakpoint =
    " declare pi dbms_debug.program_info; begin :pret:=dbms_debug.delete_breakpoint(:pbrkpid); end;";

inline const std::string kBacktraceText = "begin dbms_debug.print_backtrace(:pmsg); end;";

// The call stack into the index-by binds :pns, :pname, :powner, :pline and :pep, innermost frame
// first, and the frame count in :pcnt; counting stops one past maxFrames.
inline std::string backtraceTable(int maxFrames) {
    return "declare  bt dbms_debug.backtrace_table;  i binary_integer;  lmt binary_integer :=" +
           std::to_string(maxFrames) +
           ";  cnt binary_integer :=0; begin  dbms_debug.print_backtrace(bt);  i := bt.last;  loop exit when i is null;"
           "   cnt := cnt + 1;   exit when cnt > lmt;   :pns(cnt)   := bt(i).namespace;   :pname(cnt) := bt(i).name;"
           "   :powner(cnt):= bt(i).owner;   :pline(cnt) := bt(i).line#;   :pep(cnt)   := bt(i).EntrypointName;"
           "   i := bt.prior(i);  end loop;  :pcnt := cnt; end;";
}

// Runs `prepared` (a PL/SQL text with its quotes doubled, on one line) in the stopped target;
// with `bind` the text returns a collection in its bind :1. Output in :pcoll, the error in :pmsg.
inline std::string executeInTarget(const std::string& prepared, bool bind) {
    return " DECLARE errm VARCHAR2(2000); myvc2coll sys.dbms_debug_vc2coll; BEGIN dbms_debug.execute ('" +
           prepared + "' ,-1" + (bind ? " ,1" : " ,0") +
           " ,myvc2coll ,errm ); :pcoll:=myvc2coll; :pmsg:=errm; END;";
}

// The front end's fetch of the target's pending DBMS_OUTPUT lines, which it has run through
// executeInTarget with a bind after every stop (one line of 263 characters).
inline const std::string kFetchOutput =
    " declare  vc sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll();  n number := 0;  i number := 0;"
    "  r varchar2(2000); begin  loop   dbms_output.get_line(r, n);   if n=0 then    vc.extend(1);    i:=i+1;"
    "    vc(i):=r;   else    exit;   end if;  end loop;  :1:=vc; end;";

}  // namespace ruvo::debugcalls
