-- String keys iterate in binary order.
DECLARE
  TYPE map_t IS TABLE OF NUMBER INDEX BY VARCHAR2(20);
  m map_t;
  k VARCHAR2(20);
BEGIN
  m('banana') := 2;
  m('apple') := 1;
  m('Cherry') := 3;
  m('apple pie') := 4;
  m('10') := 10;
  m('9') := 9;
  k := m.FIRST;
  WHILE k IS NOT NULL LOOP
    DBMS_OUTPUT.PUT_LINE(k || '=' || m(k));
    k := m.NEXT(k);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE(m.COUNT || ' first=' || m.FIRST || ' last=' || m.LAST);
  DBMS_OUTPUT.PUT_LINE('next(b)=' || m.NEXT('b') || ' prior(b)=' || m.PRIOR('b'));
  m('apple') := m('apple') + 100;
  m.DELETE('banana');
  DBMS_OUTPUT.PUT_LINE(m('apple') || ' ' || m.COUNT);
  IF NOT m.EXISTS('banana') AND m.EXISTS('Cherry') AND NOT m.EXISTS('cherry') THEN
    DBMS_OUTPUT.PUT_LINE('keys are case-sensitive');
  END IF;
END;
/
