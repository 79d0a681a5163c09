-- A NULL nested table makes the operators' result NULL and the functions and IS A SET
-- answer NULL; NULL elements match each other: SET keeps one, EXCEPT takes one away.
DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  a nt_t := nt_t(1, NULL, 2, NULL);
  n nt_t;
  r nt_t;
  PROCEDURE show(label VARCHAR2, x nt_t) IS
    s VARCHAR2(200);
  BEGIN
    IF x IS NULL THEN
      DBMS_OUTPUT.PUT_LINE(label || ': NULL');
      RETURN;
    END IF;
    FOR i IN 1 .. x.COUNT LOOP
      s := s || ' ' || NVL(TO_CHAR(x(i)), '-');
    END LOOP;
    DBMS_OUTPUT.PUT_LINE(label || ':' || s);
  END;
BEGIN
  show('union with null', a MULTISET UNION n);
  show('null except', n MULTISET EXCEPT a);
  show('intersect null', a MULTISET INTERSECT n);
  show('set of null', SET(n));
  show('set', SET(a));
  show('except one null', a MULTISET EXCEPT nt_t(NULL));
  show('intersect nulls', a MULTISET INTERSECT nt_t(NULL, 5, NULL, NULL));
  IF CARDINALITY(n) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('cardinality of null is null');
  END IF;
  IF (n IS A SET) IS NULL AND (n IS NOT A SET) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('is a set of null is null');
  END IF;
  r := n MULTISET UNION a;
  r := r MULTISET UNION nt_t(7);
  show('still null', r);
END;
/
