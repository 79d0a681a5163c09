DECLARE
  TYPE names_t IS TABLE OF VARCHAR2(10);
  TYPE team_t IS RECORD (name VARCHAR2(10), members names_t := names_t());
  t team_t;
  u team_t;
BEGIN
  t.name := 'red';
  t.members.EXTEND(2);
  t.members(1) := 'ann';
  t.members(2) := 'bob';
  u := t;
  u.members(1) := 'cid';
  DBMS_OUTPUT.PUT_LINE(t.name || ': ' || t.members(1) || ',' || t.members(2) || ' count=' || t.members.COUNT);
  DBMS_OUTPUT.PUT_LINE(u.name || ': ' || u.members(1) || ',' || u.members(2));
END;
/
