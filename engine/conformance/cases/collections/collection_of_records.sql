DECLARE
  TYPE emp_t IS RECORD (name VARCHAR2(10), sal NUMBER);
  TYPE emps_t IS TABLE OF emp_t INDEX BY PLS_INTEGER;
  TYPE list_t IS TABLE OF emp_t;
  TYPE grid_t IS TABLE OF list_t;
  emps emps_t;
  l list_t := list_t();
  g grid_t := grid_t();
  total NUMBER := 0;
BEGIN
  emps(1).name := 'KING';
  emps(1).sal := 5000;
  emps(2).name := 'FORD';
  emps(2).sal := 3000;
  FOR i IN emps.FIRST .. emps.LAST LOOP
    total := total + emps(i).sal;
    l.EXTEND;
    l(l.LAST) := emps(i);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(emps.COUNT || ' ' || total);
  l(2).sal := l(2).sal + 1;
  DBMS_OUTPUT.PUT_LINE(l(2).name || ' ' || l(2).sal || ' ' || emps(2).sal);
  g.EXTEND;
  g(1) := l;
  DBMS_OUTPUT.PUT_LINE(g(1)(1).name || ' ' || g(1).COUNT);
END;
/
