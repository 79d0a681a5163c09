-- GET_LINE takes lines out of the buffer, so the client never prints them;
-- lines still unread are dropped at the next PUT/PUT_LINE/NEW_LINE.
DECLARE
  l VARCHAR2(100);
  s INTEGER;
BEGIN
  DBMS_OUTPUT.PUT_LINE('first');
  DBMS_OUTPUT.PUT_LINE('second');
  DBMS_OUTPUT.GET_LINE(l, s);
  DBMS_OUTPUT.PUT_LINE('got [' || l || '] status ' || s);
END;
/
DECLARE
  TYPE lines_t IS TABLE OF VARCHAR2(100) INDEX BY PLS_INTEGER;
  got lines_t;
  l VARCHAR2(100);
  s INTEGER;
  n PLS_INTEGER := 0;
BEGIN
  DBMS_OUTPUT.PUT_LINE('a');
  DBMS_OUTPUT.PUT('b');
  DBMS_OUTPUT.PUT_LINE('c');
  DBMS_OUTPUT.NEW_LINE;
  LOOP
    DBMS_OUTPUT.GET_LINE(l, s);
    EXIT WHEN s = 1;
    n := n + 1;
    got(n) := l;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('read ' || n || ' lines; after the last, status 1 and line [' || l || ']');
  FOR i IN 1 .. n LOOP
    DBMS_OUTPUT.PUT_LINE(i || ': [' || got(i) || ']');
  END LOOP;
END;
/
