-- Overloads that differ only in parameter names are told apart by named notation.
DECLARE
  PROCEDURE find(by_id NUMBER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('by id ' || by_id);
  END;
  PROCEDURE find(by_code NUMBER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('by code ' || by_code);
  END;
BEGIN
  find(by_id => 1);
  find(by_code => 2);
END;
/
DECLARE
  PROCEDURE find(by_id NUMBER) IS
  BEGIN
    NULL;
  END;
  PROCEDURE find(by_code NUMBER) IS
  BEGIN
    NULL;
  END;
BEGIN
  find(3);
END;
/
