-- SET takes duplicates out keeping first occurrences, CARDINALITY counts the elements that
-- exist (deleted ones do not), IS A SET tells whether there are duplicates.
DECLARE
  TYPE nt_t IS TABLE OF VARCHAR2(10);
  a nt_t := nt_t('b', 'a', 'b', 'c', 'a');
  s nt_t;
  e nt_t := nt_t();
BEGIN
  s := SET(a);
  FOR i IN 1 .. s.COUNT LOOP
    DBMS_OUTPUT.PUT_LINE(i || ' ' || s(i));
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('cardinality ' || CARDINALITY(a) || ' ' || CARDINALITY(s));
  a.DELETE(2);
  DBMS_OUTPUT.PUT_LINE('after delete ' || CARDINALITY(a));
  IF a IS NOT A SET AND s IS A SET AND e IS A SET THEN
    DBMS_OUTPUT.PUT_LINE('is a set');
  END IF;
  IF SET(a) IS A SET AND CARDINALITY(SET(a)) = 3 THEN
    DBMS_OUTPUT.PUT_LINE('set of a set');
  END IF;
END;
/
