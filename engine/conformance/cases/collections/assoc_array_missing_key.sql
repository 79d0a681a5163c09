DECLARE
  TYPE tab_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  t tab_t;
  v NUMBER;
BEGIN
  t(1) := 10;
  BEGIN
    v := t(2);
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      DBMS_OUTPUT.PUT_LINE('missing key: ' || SQLCODE || ' ' || SQLERRM);
  END;
  t.DELETE(1);
  v := t(1);
END;
/
