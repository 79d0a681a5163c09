-- Only nested tables take the multiset operators, and those that compare elements need
-- elements that compare: records do not (UNION ALL of records is fine).
DECLARE
  TYPE va_t IS VARRAY(5) OF NUMBER;
  a va_t := va_t(1, 2);
BEGIN
  a := a MULTISET UNION a;
END;
/
DECLARE
  TYPE aa_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  a aa_t;
BEGIN
  DBMS_OUTPUT.PUT_LINE(CARDINALITY(a));
END;
/
DECLARE
  TYPE rec_t IS RECORD (id NUMBER);
  TYPE nt_t IS TABLE OF rec_t;
  a nt_t := nt_t();
  b nt_t := nt_t();
BEGIN
  a.EXTEND;
  a(1).id := 1;
  b := a MULTISET UNION ALL a;
  DBMS_OUTPUT.PUT_LINE('union all of records: ' || b.COUNT);
  b := a MULTISET EXCEPT b;
END;
/
DECLARE
  TYPE rec_t IS RECORD (id NUMBER);
  TYPE nt_t IS TABLE OF rec_t;
  a nt_t := nt_t();
BEGIN
  a := a MULTISET UNION DISTINCT a;
END;
/
DECLARE
  TYPE nt1_t IS TABLE OF NUMBER;
  TYPE nt2_t IS TABLE OF NUMBER;
  a nt1_t := nt1_t(1);
  b nt2_t := nt2_t(1);
BEGIN
  a := a MULTISET INTERSECT b;
END;
/
DECLARE
  TYPE va_t IS VARRAY(5) OF NUMBER;
  a va_t := va_t(1, 1);
BEGIN
  IF a IS A SET THEN
    NULL;
  END IF;
END;
/
