CREATE OR REPLACE PROCEDURE where_am_i IS
BEGIN
  DBMS_OUTPUT.PUT_LINE($$PLSQL_UNIT || ' ' || $$PLSQL_UNIT_TYPE || ' owned by ' ||
                       $$PLSQL_UNIT_OWNER || ' at line ' || $$PLSQL_LINE);
END;
/
CREATE OR REPLACE PACKAGE where_pkg IS
  PROCEDURE show;
END;
/
CREATE OR REPLACE PACKAGE BODY where_pkg IS
  PROCEDURE show IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE($$PLSQL_UNIT || ' ' || $$PLSQL_UNIT_TYPE);
    DBMS_OUTPUT.PUT_LINE('line ' || $$PLSQL_LINE);
  END;
END;
/
BEGIN
  where_am_i;
  where_pkg.show;
  DBMS_OUTPUT.PUT_LINE('block: [' || $$PLSQL_UNIT || '] ' || $$PLSQL_UNIT_TYPE || ' line ' ||
                       $$PLSQL_LINE);
  DBMS_OUTPUT.PUT_LINE('owner is null: ' ||
                       CASE WHEN $$PLSQL_UNIT_OWNER IS NULL THEN 'yes' ELSE 'no' END);
  DBMS_OUTPUT.PUT_LINE('code type ' || $$PLSQL_CODE_TYPE || ', level ' || $$PLSQL_OPTIMIZE_LEVEL);
END;
/
