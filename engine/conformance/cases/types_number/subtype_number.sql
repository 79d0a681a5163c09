DECLARE
  SUBTYPE money IS NUMBER(7,2);
  SUBTYPE counter IS PLS_INTEGER;
  m money := 10.555;
  k counter := 41;
BEGIN
  k := k + 1;
  DBMS_OUTPUT.PUT_LINE(m || ' ' || k);
  m := 12345.678;
  DBMS_OUTPUT.PUT_LINE(m);
  m := 123456.7;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
