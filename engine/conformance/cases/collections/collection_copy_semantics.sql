-- Assigning a collection copies it; passing IN OUT copies back on normal return.
DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  TYPE aa_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  a nt_t := nt_t(1, 2);
  b nt_t;
  x aa_t;
  y aa_t;
  PROCEDURE add_one(c IN OUT nt_t) IS
  BEGIN
    c.EXTEND;
    c(c.LAST) := c.COUNT * 100;
  END;
  FUNCTION total(c nt_t) RETURN NUMBER IS
    s NUMBER := 0;
  BEGIN
    FOR i IN 1 .. c.COUNT LOOP
      s := s + c(i);
    END LOOP;
    RETURN s;
  END;
BEGIN
  b := a;
  b(1) := 10;
  DBMS_OUTPUT.PUT_LINE(a(1) || ' ' || b(1));
  add_one(a);
  DBMS_OUTPUT.PUT_LINE(a.COUNT || ' ' || a(3) || ' ' || b.COUNT);
  DBMS_OUTPUT.PUT_LINE(total(a) || ' ' || total(nt_t(5, 6, 7)));
  x(5) := 50;
  y := x;
  y(5) := 55;
  y(6) := 66;
  DBMS_OUTPUT.PUT_LINE(x(5) || ' ' || x.COUNT || ' ' || y(5) || ' ' || y.COUNT);
END;
/
