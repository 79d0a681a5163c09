-- UNION, INTERSECT and EXCEPT keep multiplicities by default and each element once with
-- DISTINCT; the result keeps the left operand's order, then the right one's.
DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  a nt_t := nt_t(1, 2, 2, 3, 3, 3);
  b nt_t := nt_t(3, 2, 4, 3);
  PROCEDURE show(label VARCHAR2, n nt_t) IS
    s VARCHAR2(200);
  BEGIN
    FOR i IN 1 .. n.COUNT LOOP
      s := s || ' ' || n(i);
    END LOOP;
    DBMS_OUTPUT.PUT_LINE(label || ':' || s);
  END;
BEGIN
  show('union', a MULTISET UNION b);
  show('union all', a MULTISET UNION ALL b);
  show('union distinct', a MULTISET UNION DISTINCT b);
  show('intersect', a MULTISET INTERSECT b);
  show('intersect distinct', a MULTISET INTERSECT DISTINCT b);
  show('except', a MULTISET EXCEPT b);
  show('except distinct', a MULTISET EXCEPT DISTINCT b);
  show('chained', a MULTISET EXCEPT b MULTISET UNION nt_t(9));
END;
/
DECLARE
  TYPE rec_t IS RECORD (id NUMBER, name VARCHAR2(10));
  TYPE nt_t IS TABLE OF rec_t;
  a nt_t := nt_t();
BEGIN
  a.EXTEND;
  a(1).id := 1;
  a(1).name := 'one';
  a := a MULTISET UNION ALL a;
  DBMS_OUTPUT.PUT_LINE('records: ' || a.COUNT || ' ' || a(2).name);
END;
/
