-- Units the parser must accept, as a SQL*Plus script: PL/SQL units end at a "/" line.
declare
  c_max    constant pls_integer := 10;
  v_name   varchar2(30 char) not null := 'x';
  v_amount number(10, 2) default 0;
  v_star   number(*, 2);
  v_neg    number(5, -2);
  v_date   date := date '2024-01-31';
  v_ts     timestamp(6) with time zone;
  v_ts2    timestamp with local time zone;
  v_iv     interval day(2) to second(6);
  v_ym     interval year to month := interval '1-2' year to month;
  v_raw    long raw;
  v_dbl    double precision;
  v_cv     character varying(10);
  v_emp    emp%rowtype;
  v_sal    emp.sal%type;
  v_flag   boolean := true;
  v_q      varchar2(100) := q'[it's]' || n'national' || nq'{x}';
  e_custom exception;
  pragma exception_init(e_custom, -20001);
  type t_rec is record (id number not null := 0, name varchar2(30) default 'n');
  type t_tab is table of varchar2(100) index by pls_integer;
  type t_map is table of number index by varchar2(64);
  type t_nt is table of t_rec not null;
  type t_va is varray(10) of number;
  type t_va2 is varying array(3) of date;
  type t_rc is ref cursor return emp%rowtype;
  type t_weak is ref cursor;
  subtype t_small is pls_integer range -10..10 not null;
  subtype t_name is varchar2(30);
  cursor c_emp(p_dept number, p_min in number := 0) return emp%rowtype is
    select * from emp where deptno = p_dept and sal > p_min order by ename;
  cursor c_all is with x as (select 1 a from dual) select a from x;
  procedure fwd(p in out nocopy t_tab);
  function f(a number, b varchar2 default 'z') return number deterministic;
  procedure fwd(p in out nocopy t_tab) is
  begin
    p(1) := 'a';
  end fwd;
  function f(a number, b varchar2 default 'z') return number deterministic is
    pragma autonomous_transaction;
  begin
    return a * 2;
  end;
begin
  <<outer>>
  declare
    i pls_integer := 0;
  begin
    null;
  end outer;
  if v_amount > 0 and not v_flag or v_name is not null then
    v_amount := -2 ** 2 + 3 * 4 / 2 mod 3 rem 2 - v_amount;
  elsif v_name like 'a\_%' escape '\' then
    null;
  elsif v_amount not between 1 and 10 or v_name not in ('a', 'b') or v_name not like 'x%' then
    null;
  else
    v_name := case v_amount when 1 then 'one' when 2 then 'two' else 'many' end;
  end if;
  case
    when v_amount < 0 then dbms_output.put_line('neg');
    when v_amount = 0 then null;
  end case;
  case v_name when 'a' then null; else null; end case outer;
  loop
    exit when c_max > 1;
    exit outer when 1 = 1;
    continue when false;
  end loop;
  while v_amount < 100 loop
    v_amount := v_amount + 1;
  end loop;
  for i in reverse 1 .. c_max loop
    continue;
  end loop;
  for i in (c_max - 1)..(c_max + 1) loop null; end loop;
  for r in c_emp(10, p_min => 100) loop
    dbms_output.put_line(r.ename || ' ' || to_char(r.sal, '999.99'));
  end loop;
  for r in (select ename from emp where rownum < 3) loop
    dbms_output.put_line(r.ename);
  end loop;
  open c_emp(20);
  fetch c_emp into v_emp;
  fetch c_emp bulk collect into v_emp limit 100;
  close c_emp;
  if c_emp%isopen or sql%rowcount > 0 or sql%notfound or c_emp%found then null; end if;
  select ename, sal into v_name, v_sal from emp where empno = 7369;
  select ename bulk collect into v_tab from emp;
  insert into emp (empno, ename) values (1, 'x') returning rowid, sal into v_rowid, v_sal;
  update emp set sal = sal * 1.1 where deptno = 10 returning sal bulk collect into v_sals;
  delete from emp where empno = 1;
  delete emp where empno = 2;
  merge into emp e using (select 1 id from dual) s on (e.empno = s.id)
    when matched then update set e.sal = 0;
  commit;
  commit work;
  rollback;
  rollback to savepoint sp1;
  savepoint sp1;
  set transaction read only;
  lock table emp in exclusive mode nowait;
  forall i in 1 .. v_tab.count save exceptions
    insert into t values (v_tab(i));
  forall i in indices of v_tab
    delete from t where id = v_tab(i);
  forall i in values of v_idx
    execute immediate 'delete from t where id = :1' using v_tab(i);
  execute immediate 'select count(*) from emp' into v_amount;
  execute immediate 'begin :a := :b; end;' using out v_amount, in 1;
  execute immediate 'update t set x = 1 returning x into :r' returning into v_amount;
  execute immediate 'select ename from emp' bulk collect into v_tab;
  execute immediate 'begin p(:x); end;' using in out v_amount;
  dbms_output.put_line(a => 'x');
  pkg.proc;
  pkg.proc();
  scott.pkg.proc(1, p2 => 2);
  v_tab(1) := 'x';
  v_nt(1).name := 'y';
  v_nt.delete;
  v_nt.delete(1, 2);
  v_nt.extend(2);
  :bind_out := v_tab.count + v_tab.first + nvl(v_tab.last, 0);
  :new.sal := :old.sal;
  v_name := "Quoted Name";
  raise e_custom;
  raise;
  raise_application_error(-20001, 'message', true);
  goto the_end;
  <<the_end>>
  return;
exception
  when no_data_found or too_many_rows then
    null;
  when e_custom then
    dbms_output.put_line(sqlerrm(sqlcode));
  when others then
    raise;
end;
/
begin
  null;
end;
/
<<blk>>
begin
  null;
end blk;
/
create or replace procedure scott.raise_salary (p_id in emp.empno%type, p_pct number := 10)
  authid current_user
is
  v number;
begin
  update emp set sal = sal * (1 + p_pct / 100) where empno = p_id;
end raise_salary;
/
CREATE OR REPLACE EDITIONABLE FUNCTION "MixedFn" (a IN NUMBER) RETURN NUMBER
  DETERMINISTIC PARALLEL_ENABLE RESULT_CACHE RELIES_ON (emp) ACCESSIBLE BY (PACKAGE p)
AS
BEGIN
  RETURN a;
END "MixedFn";
/
create function pipe_rows return t_nt pipelined is
begin
  pipe row (1);
  return;
end;
/
create noneditionable procedure p_ext as language c name "x" library lib;
/
create or replace package emp_pkg authid definer as
  pragma serially_reusable;
  g_count pls_integer := 0;
  c_limit constant number := 100;
  type t_ids is table of number;
  e_bad exception;
  cursor c_top return emp%rowtype;
  procedure hire(p_name varchar2);
  function total(p_dept number default null) return number;
  pragma restrict_references(total, wnds, rnds);
  pragma restrict_references(default, wnds);
end emp_pkg;
/
create or replace package body emp_pkg as
  cursor c_top return emp%rowtype is select * from emp order by sal desc;
  procedure log_it(p varchar2) is begin null; end;
  procedure hire(p_name varchar2) is
  begin
    log_it(p_name);
    g_count := g_count + 1;
  end hire;
  function total(p_dept number default null) return number is
    v number;
  begin
    select sum(sal) into v from emp where deptno = nvl(p_dept, deptno);
    return v;
  end total;
begin
  g_count := 0;
exception
  when others then null;
end emp_pkg;
/
create package body empty_init is
  procedure p is begin null; end;
end;
/
create or replace type t_strings as table of varchar2(4000);
/
create or replace type t_nums is varray(100) of number not null;
/
create or replace type t_point force as object (x number, y number) not final;
/
create or replace trigger emp_biu
  before insert or update of sal, comm on scott.emp
  referencing old as o new as n
  for each row
  when (n.sal > 1000)
declare
  v number;
begin
  :n.sal := :n.sal + 1;
  if inserting then null; end if;
end;
/
create trigger t_stmt after delete on emp
begin
  dbms_output.put_line('deleted');
end;
/
create table t (id number primary key, name varchar2(30));
insert into t values (1, 'a;b');
select * from t where name = 'x'
/
alter session set plsql_debug=true;
alter procedure scott.raise_salary compile debug;
alter package emp_pkg compile body;
drop table t purge;
