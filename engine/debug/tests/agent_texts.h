// The PL/SQL the session agents, the front end's run control and the stub send to DBMS_DEBUG,
// concatenated from the same pieces, so the tests exercise exactly what they will send.
#pragma once

#include <string>

namespace ruvo::engine::test::agent {

inline const std::string kCopy =
    " :pline:=ri.line#; :pterm:=ri.terminated; :pbrkn:=ri.breakpoint; :pstck:=ri.stackdepth;"
    " :prsn:=ri.reason; :pname:=ri.program.name; :powner:=ri.program.owner; :pns:=ri.program.namespace;";

inline const std::string kInit =
    "begin dbms_debug.self_check; dbms_debug.probe_version(:pmajor,:pminor); :pret:=dbms_debug.initialize; end;";
inline const std::string kDebugOn = "begin dbms_debug.debug_on; end;";
inline const std::string kDebugOff = "begin dbms_debug.debug_off; end;";
inline std::string attach(const std::string& id) { return " begin dbms_debug.attach_session('" + id + "'); end;"; }
inline const std::string kDetach = " begin dbms_debug.detach_session; end;";

inline const std::string kSync =
    "declare ri dbms_debug.runtime_info; begin :pret:=dbms_debug.synchronize(ri ,dbms_debug.info_getLineinfo"
    " +dbms_debug.info_getBreakpoint +dbms_debug.info_getStackDepth );" + kCopy + " end;";

inline std::string cont(int flags) {
    return "declare ri dbms_debug.runtime_info; begin :pret:=dbms_debug.continue(ri," + std::to_string(flags) +
           ", dbms_debug.info_getLineinfo+ dbms_debug.info_getBreakpoint+ dbms_debug.info_getStackDepth );" + kCopy +
           " end;";
}

inline const std::string kContException =
    "declare  ri dbms_debug.runtime_info;  flg_exit number(1) := 0;begin  loop"
    "    :pret:=dbms_debug.continue(ri, dbms_debug.break_exception,"
    "      dbms_debug.info_getLineinfo+dbms_debug.info_getBreakpoint+dbms_debug.info_getStackDepth      );"
    "    if :pret=dbms_debug.success then      flg_exit:= 0;    else      flg_exit:= 1;    end if;"
    "    if flg_exit=0 then      if ri.reason=dbms_debug.reason_interpreter_starting then        null;"
    "      else        flg_exit:= 1;      end if;    end if;    if flg_exit=1 then      :pline:=ri.line#;"
    "      :pterm:=ri.terminated;      :pbrkn:=ri.breakpoint;      :pstck:=ri.stackdepth;      :prsn:=ri.reason;"
    "      :pname:=ri.program.name;      :powner:=ri.program.owner;      :pns:=ri.program.namespace;      exit;"
    "    end if;  end loop;end;";

inline const std::string kTargetRunning =
    "declare b boolean;begin b:=dbms_debug.target_program_running; if b=true then :pret:=1; else :pret:=0; end if; end;";

inline const std::string kRuntimeInfo =
    "declare ri dbms_debug.runtime_info; begin :pret:=dbms_debug.get_runtime_info (dbms_debug.info_getLineinfo"
    " +dbms_debug.info_getBreakpoint +dbms_debug.info_getStackDepth ,ri);" + kCopy + " end;";

inline const std::string kShowSource =
    "begin dbms_debug.show_source(:pfrom, :pto, :pwnd, 1, :pl01, :pbl, :pcnt); end;";
inline const std::string kMoreSource = "begin dbms_debug.get_more_source(:pl01, :pbl, :ppiece); end;";

inline const std::string kGetValue = " begin :pret:=dbms_debug.get_value(:pvname,:pframe,:pv); end;";
inline const std::string kGetValuePack =
    "declare handle dbms_debug.program_info; begin handle.owner:=:powner; handle.name:=:pname;"
    " handle.namespace:=:pns; :pret:=dbms_debug.get_value(:pvname,handle,:pv); end;";
inline const std::string kSetValue = " begin :pret:=dbms_debug.set_value(:pframe, :pvassign); end;";
inline const std::string kSetValuePack =
    "declare handle dbms_debug.program_info; begin handle.owner:=:powner; handle.name:=:pname;"
    " handle.namespace:=:pns; :pret:=dbms_debug.set_value(handle,:pvassign); end;";

inline std::string setBreakpoint(const std::string& ns, const std::string& name, const std::string& owner) {
    return std::string(" declare pi dbms_debug.program_info; begin") +
           (ns.empty() ? " pi.namespace := NULL;" : " pi.namespace := " + ns + ";") +
           (name.empty() ? " pi.name := NULL;" : " pi.name := '" + name + "';") +
           (owner.empty() ? " pi.owner := NULL;" : " pi.owner := '" + owner + "';") +
           " pi.dblink := NULL; pi.line# := NULL; :pret:=dbms_debug.set_breakpoint(pi, :pline, :pbrkpid); end;";
}
inline const std::string kDeleteBreakpoint =
    " declare pi dbms_debug.program_info; begin :pret:=dbms_debug.delete_breakpoint(:pbrkpid); end;";

inline const std::string kBacktraceText = "begin dbms_debug.print_backtrace(:pmsg); end;";
inline const std::string kBacktraceTable =
    "declare  bt dbms_debug.backtrace_table;  i binary_integer;  lmt binary_integer :=100;"
    "  cnt binary_integer :=0; begin  dbms_debug.print_backtrace(bt);  i := bt.last;  loop exit when i is null;"
    "   cnt := cnt + 1;   exit when cnt > lmt;   :pns(cnt)   := bt(i).namespace;   :pname(cnt) := bt(i).name;"
    "   :powner(cnt):= bt(i).owner;   :pline(cnt) := bt(i).line#;   :pep(cnt)   := bt(i).EntrypointName;"
    "   i := bt.prior(i);  end loop;  :pcnt := cnt; end;";

// `prepared` is the text after quote doubling and flattening; `bind` the bind flag piece.
inline std::string execute(const std::string& prepared, bool bind) {
    return " DECLARE errm VARCHAR2(2000); myvc2coll sys.dbms_debug_vc2coll; BEGIN dbms_debug.execute ('" + prepared +
           "' ,-1" + (bind ? " ,1" : " ,0") + " ,myvc2coll ,errm ); :pcoll:=myvc2coll; :pmsg:=errm; END;";
}

// The run control's fetch of pending DBMS_OUTPUT lines (one line of 263 characters).
inline const std::string kFetchOutput =
    " declare  vc sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll();  n number := 0;  i number := 0;"
    "  r varchar2(2000); begin  loop   dbms_output.get_line(r, n);   if n=0 then    vc.extend(1);    i:=i+1;"
    "    vc(i):=r;   else    exit;   end if;  end loop;  :1:=vc; end;";

}  // namespace ruvo::engine::test::agent
